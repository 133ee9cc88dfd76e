// Added to the generated loader (inside the module factory). The loader is an ES module, but
// its Node code path expects the CommonJS globals `require` and `__dirname`; give it both from
// Node's built-in module table (Node ≥ 20.16) so the same file serves browsers and Node.
var require = typeof process == 'object' && typeof process.getBuiltinModule == 'function'
  ? function (id) { return process.getBuiltinModule(id); }
  : undefined;
var __dirname = typeof process == 'object' ? decodeURIComponent(new URL('.', _scriptDir).pathname) : '';
