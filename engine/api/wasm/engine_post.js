// Added to the generated loader (inside the module factory): the decoder of the engine's
// result tapes, the callback guard, and the thread-pool start-up.

// Progress callbacks are called with no receiver; whatever they throw is ignored so that a
// faulty listener never stops a calculation.
Module['__lineatlasCallIgnoring'] = function (callback) {
  try {
    callback.apply(undefined, Array.prototype.slice.call(arguments, 1));
  } catch (e) {
    // ignored on purpose
  }
};

// Schemas come from the engine itself (one list per build), compiled on first use.
var lineatlasSchemas = null;

function lineatlasCompileSchemas() {
  var raw = JSON.parse(Module['__lineatlas_schemas']());
  var byName = {};
  var list = raw.map(function (s) {
    var d = { keys: [], kinds: [], refs: [] };
    byName[s[0]] = d;
    return d;
  });
  raw.forEach(function (s, i) {
    s[1].forEach(function (field) {
      var kind = field[1];
      list[i].keys.push(field[0]);
      list[i].kinds.push(kind.charCodeAt(0));
      list[i].refs.push(kind.length > 1 ? byName[kind.slice(1)] : null);
    });
  });
  return list;
}

// Decodes one record of schema id `schema` (or, for -1, one self-describing value) from
// `tape` (numbers) and `strings`. With `Module.__lineatlasPackPoints` set, a list of points
// becomes a Float64Array of lat, lng pairs: views onto one copy of the tape, so a large result
// holds no per-point objects and crosses to another thread as one buffer.
Module['__lineatlasPackPoints'] = false;
Module['__lineatlasDecode'] = function (schema, tape, strings) {
  if (lineatlasSchemas === null) lineatlasSchemas = lineatlasCompileSchemas();
  var packed = Module['__lineatlasPackPoints'] === true;
  if (packed) tape = tape.slice();
  var pos = 0;
  function value() {
    var n, k, out;
    switch (tape[pos++]) {
      case 0: return null;
      case 1: return false;
      case 2: return true;
      case 3: return tape[pos++];
      case 4: return strings[tape[pos++]];
      case 5:
        n = tape[pos++];
        out = new Array(n);
        for (k = 0; k < n; k++) out[k] = value();
        return out;
      case 6:
        n = tape[pos++];
        out = {};
        for (k = 0; k < n; k++) {
          var key = strings[tape[pos++]];
          out[key] = value();
        }
        return out;
    }
    throw new Error('corrupt result tape');
  }
  function list(read) {
    var n = tape[pos++];
    var out = new Array(n);
    for (var k = 0; k < n; k++) out[k] = read();
    return out;
  }
  function record(d) {
    var o = {};
    var keys = d.keys, kinds = d.kinds, refs = d.refs;
    for (var f = 0; f < keys.length; f++) {
      var v, n, k;
      switch (kinds[f]) {
        case 110: // n
          v = tape[pos++];
          break;
        case 115: // s
          v = strings[tape[pos++]];
          break;
        case 98: // b
          v = tape[pos++] !== 0;
          break;
        case 111: // o
          v = tape[pos++] !== 0 ? tape[pos++] : undefined;
          break;
        case 112: // p
          n = tape[pos++];
          if (packed) {
            v = tape.subarray(pos, pos + 2 * n);
            pos += 2 * n;
            break;
          }
          v = new Array(n);
          for (k = 0; k < n; k++, pos += 2) v[k] = { lat: tape[pos], lng: tape[pos + 1] };
          break;
        case 78: // N
          n = tape[pos++];
          v = new Array(n);
          for (k = 0; k < n; k++) v[k] = tape[pos++];
          break;
        case 83: // S
          n = tape[pos++];
          v = new Array(n);
          for (k = 0; k < n; k++) v[k] = strings[tape[pos++]];
          break;
        case 91: // [
          v = list(record.bind(null, refs[f]));
          break;
        case 123: // {
          v = record(refs[f]);
          break;
      }
      o[keys[f]] = v;
    }
    return o;
  }
  return schema < 0 ? value() : record(lineatlasSchemas[schema]);
};

// init_thread_pool(threads): starts the engine's pool with `threads` threads in total (0: one
// per logical processor, 4 when unknown). The workers are loaded first, so the pool's threads
// run even while the caller blocks in a calculation. Resolves to false in a build without
// threads (and then everything runs on the calling thread).
Module['init_thread_pool'] = function (threads) {
  if (!Module['is_parallel_available']() || typeof PThread === 'undefined') return Promise.resolve(false);
  var n = Math.floor(Number(threads));
  if (!(n > 0)) n = (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || 4;
  var loads = [];
  function load() {
    PThread.allocateUnusedWorker();
    var worker = PThread.unusedWorkers[PThread.unusedWorkers.length - 1];
    loads.push(new Promise(function (resolve) {
      PThread.loadWasmModuleToWorker(worker, resolve);
    }));
  }
  for (var i = PThread.unusedWorkers.length; i < n - 1; i++) load();
  return Promise.all(loads).then(function () {
    return Module['__lineatlas_start_thread_pool'](n);
  });
};
