#!/usr/bin/python3
"""Writes p_value.tsv: the probability of a larger RSQUARE under RHO2 = 0,

    P(RSQUARE > r) = 1 - I_r(a, b),  a = (nvar - 1)/2,  b = (n - nvar)/2,

in 50-digit arithmetic, as the lower tail I_{1-r}(b, a) of the mirrored
ratio (mpmath's regularized incomplete beta function), which keeps its
relative accuracy where 1 - I_r(a, b) would cancel; printed to 20
significant digits, with its complement I_r(a, b) beside it.  Each r is a
double written with 17 significant digits, so that the test reads back exactly the double the
value belongs to.  The rows run from p-values near 1 down to about 1e-300.

Run by hand to refresh the table:  /usr/bin/python3 tests/data/p_value.py
"""
import os
import mpmath

mpmath.mp.dps = 50

DESIGNS = [(10, 2), (30, 4), (100, 5), (1000, 5), (1000, 31), (4000, 11), (20000, 11)]
FRACTIONS = [i / 64 for i in range(1, 64)]


def main():
    rows = []
    for n, nvar in DESIGNS:
        a = mpmath.mpf(nvar - 1) / 2
        b = mpmath.mpf(n - nvar) / 2
        for r in FRACTIONS:
            x = mpmath.mpf(r)
            upper = mpmath.betainc(b, a, 0, 1 - x, regularized=True)
            if upper < mpmath.mpf('1e-300') or upper > mpmath.mpf('0.999'):
                continue
            lower = mpmath.betainc(a, b, 0, x, regularized=True)
            rows.append((n, nvar, repr(float(r)), mpmath.nstr(upper, 20), mpmath.nstr(lower, 20)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'p_value.tsv')
    with open(path, 'w') as out:
        out.write('N\tNVAR\tRSQ\tvalue\tcomplement\n')
        for row in rows:
            out.write('\t'.join(str(v) for v in row) + '\n')


if __name__ == '__main__':
    main()
