// A field of CSV: quoted when it holds a comma, a quote or a line end.  The
// numbers themselves are written by the library (lib.number_text).
export function csvField(text) {
  if (!/[,"\r\n]/.test(text)) return text;
  return '"' + text.replace(/"/g, '""') + '"';
}
