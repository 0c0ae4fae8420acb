// Numbers as the command-line tool writes them, so that the page's table and
// CSV read the same as `rhosq`'s.
//
// shortest(x): the shortest decimal that reads back as the same double, in
// fixed or scientific notation, whichever is shorter (fixed on a tie); a
// scientific exponent has at least two digits ("1e-05"); a whole number
// written in fixed notation has all its digits.
// general(x, digits): C's printf("%.*g", digits, x): `digits` significant
// digits, trailing zeros dropped, scientific notation where the exponent is
// below -4 or at least `digits`; a value half-way between two roundings goes
// to the even one, as the C library rounds the exact binary value.

function exponentText(exponent) {
  const sign = exponent < 0 ? "-" : "+";
  const digits = String(Math.abs(exponent));
  return "e" + sign + (digits.length < 2 ? "0" + digits : digits);
}

// The significant digits and decimal exponent of x's exponential form.
function decompose(expForm) {
  const [mantissa, exponent] = expForm.split("e");
  return { digits: mantissa.replace("-", "").replace(".", ""), exponent: Number(exponent) };
}

export function shortest(x) {
  if (Number.isNaN(x)) return "nan";
  if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
  if (x === 0) return Object.is(x, -0) ? "-0" : "0";
  const negative = x < 0;
  const { digits, exponent } = decompose(Math.abs(x).toExponential());
  const count = digits.length;
  const scientific = digits[0] + (count > 1 ? "." + digits.slice(1) : "") + exponentText(exponent);
  let fixed;
  if (exponent < 0) {
    fixed = "0." + "0".repeat(-exponent - 1) + digits;
  } else if (exponent + 1 >= count) {
    fixed = BigInt(Math.abs(x)).toString();
  } else {
    fixed = digits.slice(0, exponent + 1) + "." + digits.slice(exponent + 1);
  }
  return (negative ? "-" : "") + (scientific.length < fixed.length ? scientific : fixed);
}

// x > 0 rounded to `digits` significant digits as C's %.*e would: the
// digits and the decimal exponent.  JavaScript rounds a tie up, C to the
// even digit; a tie shows in the exact expansion (at most 100 digits here)
// as a 5 followed by zeros only.
function rounded(x, digits) {
  const exact = decompose(x.toExponential(99));
  const below = exact.digits.slice(0, digits);
  if (/^50*$/.test(exact.digits.slice(digits)) && Number(below[digits - 1]) % 2 === 0) {
    return { digits: below, exponent: exact.exponent };
  }
  return decompose(x.toExponential(digits - 1));
}

// Without the zeros that end a fraction, and without a point left bare.
function trimmed(text) {
  return text.indexOf(".") < 0 ? text : text.replace(/0+$/, "").replace(/\.$/, "");
}

export function general(x, digits) {
  if (Number.isNaN(x)) return "nan";
  if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
  if (x === 0) return Object.is(x, -0) ? "-0" : "0";
  const { digits: kept, exponent } = rounded(Math.abs(x), digits);
  let text;
  if (exponent < -4 || exponent >= digits) {
    text = trimmed(kept[0] + "." + kept.slice(1)) + exponentText(exponent);
  } else if (exponent < 0) {
    text = trimmed("0." + "0".repeat(-exponent - 1) + kept);
  } else {
    text = trimmed(kept.slice(0, exponent + 1) + "." + kept.slice(exponent + 1));
  }
  return (x < 0 ? "-" : "") + text;
}

// A field of CSV: quoted when it holds a comma, a quote or a line end.
export function csvField(text) {
  if (!/[,"\r\n]/.test(text)) return text;
  return '"' + text.replace(/"/g, '""') + '"';
}
