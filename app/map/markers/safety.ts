// Marker text, colours and image addresses come from stored records and line results; they
// reach the page only as escaped text and in plain, inert notations.

export function escapeHtml(text: unknown): string {
  return String(text ?? '').replace(/[&<>"'`]/g, (c) => `&#${c.charCodeAt(0)};`);
}

// CSS named colours (CSS Color Module Level 4), lower case.
const NAMED_COLORS = new Set(
  (
    'aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet brown burlywood ' +
    'cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan darkblue darkcyan darkgoldenrod darkgray ' +
    'darkgreen darkgrey darkkhaki darkmagenta darkolivegreen darkorange darkorchid darkred darksalmon darkseagreen ' +
    'darkslateblue darkslategray darkslategrey darkturquoise darkviolet deeppink deepskyblue dimgray dimgrey dodgerblue ' +
    'firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite gold goldenrod gray green greenyellow grey honeydew ' +
    'hotpink indianred indigo ivory khaki lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan ' +
    'lightgoldenrodyellow lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen lightskyblue lightslategray ' +
    'lightslategrey lightsteelblue lightyellow lime limegreen linen magenta maroon mediumaquamarine mediumblue ' +
    'mediumorchid mediumpurple mediumseagreen mediumslateblue mediumspringgreen mediumturquoise mediumvioletred ' +
    'midnightblue mintcream mistyrose moccasin navajowhite navy oldlace olive olivedrab orange orangered orchid ' +
    'palegoldenrod palegreen paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple ' +
    'rebeccapurple red rosybrown royalblue saddlebrown salmon sandybrown seagreen seashell sienna silver skyblue ' +
    'slateblue slategray slategrey snow springgreen steelblue tan teal thistle tomato turquoise violet wheat white ' +
    'whitesmoke yellow yellowgreen transparent'
  ).split(' '),
);

const HEX_COLOR = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
// Functional notations with numeric arguments only (numbers, %, deg, commas, spaces, "/").
const FUNCTIONAL_COLOR = /^(?:rgba?|hsla?)\(\s*[-+]?[0-9.]+(?:%|deg)?(?:\s*[,/\s]\s*[-+]?[0-9.]+(?:%|deg)?){2,3}\s*\)$/i;

export const FALLBACK_COLOR = '#808080';

export function isPlainColor(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > 64) return false;
  const v = value.trim();
  return HEX_COLOR.test(v) || FUNCTIONAL_COLOR.test(v) || NAMED_COLORS.has(v.toLowerCase());
}

export function safeColor(value: unknown): string {
  return isPlainColor(value) ? value.trim() : FALLBACK_COLOR;
}

const WEB_URL = /^(?:https?:)?\/\/[^\s"'<>()\\`]+$/i;
// An image media type (png, jpeg, svg+xml, …), parameters, then base64 or percent-encoded data
// made of address characters only (no spaces, quotes or angle brackets).
const DATA_IMAGE = /^data:image\/[a-z0-9.+-]+(?:;[a-z0-9=.+-]+)*,[a-z0-9\-._~!$&'()*+,;=:@/?%]*$/i;

/** An image address in a plain form (http, https, protocol-relative, data:image), else null. */
export function safeImageUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const v = value.trim();
  return WEB_URL.test(v) || DATA_IMAGE.test(v) ? v : null;
}
