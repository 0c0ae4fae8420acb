#!/usr/bin/python3
"""Request files for the identity test: every procedure, both accuracy
settings and others, error cases and read errors, several requests per
file.  Deterministic: the same seed gives the same files.  Also the file
values.txt of direct calls of the series routines (series_values.cpp), in
the domain where none of them ends the run.

usage: gen_requests.py DIR [COUNT] [SEED]
"""
import os
import random
import sys


def real(rng, lo, hi):
    return f"{rng.uniform(lo, hi):.6g}"


def shape(rng):
    """N and NVAR, mostly moderate, sometimes on the edges of the domain."""
    nvar = rng.choice([2, 2, 3, 3, 4, 5, 6, 8, 11, 21])
    roll = rng.random()
    if roll < 0.04:
        return rng.choice([nvar, nvar - 1, 1, 0]), nvar          # N <= NVAR
    if roll < 0.07:
        return rng.randint(5, 60), rng.choice([1, 0, -3])        # NVAR < 2
    if roll < 0.12:
        return nvar + rng.randint(1, 3), nvar                    # N just above NVAR
    return nvar + rng.randint(2, rng.choice([30, 100, 400])), nvar


def rho2(rng):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["-0.1", "-1E-9", "1", "1.0", "1.5", "0"])
    if roll < 0.06:
        return rng.choice(["0.999", "0.99", "1E-6", "0.0001"])
    return real(rng, 0.01, 0.9)


def rsq(rng):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["-0.1", "1.5", "0", "1", "0.0"])
    return real(rng, 0.001, 0.999)


def probability(rng):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice(["0", "1", "-0.5", "1.5", "0.5"])
    return rng.choice(["0.9", "0.95", "0.99", "0.05", "0.01", real(rng, 0.02, 0.98)])


def request(rng, proc):
    n, nvar = shape(rng)
    if proc == 1:
        values = [n, nvar, rsq(rng), probability(rng)]
    elif proc == 2:
        values = [n, nvar, rho2(rng), rng.choice(["0.05", "0.01", "0.1", probability(rng)])]
    elif proc == 3:
        r = rho2(rng) if rng.random() < 0.1 else real(rng, 0.08, 0.7)
        values = [nvar, r, rng.choice(["0.05", "0.01"]), rng.choice(["0.8", "0.9", real(rng, 0.3, 0.95)])]
    elif proc == 4:
        values = [n, nvar, rho2(rng), probability(rng)]
    else:
        values = [n, nvar, rsq(rng), rho2(rng)]
    return [str(v) for v in values]


def free_form(rng, values):
    """One request line, now and then in the reader's other forms."""
    roll = rng.random()
    if roll < 0.05:
        return ",".join(values)
    if roll < 0.08:
        return " ".join(values[:2]) + " /"                         # keep the rest
    if roll < 0.10:
        return ",," + ",".join(values[2:])                         # null values
    if roll < 0.12 and values[2] == values[3]:
        return " ".join(values[:2]) + " 2*" + values[2]
    if roll < 0.14:
        return " ".join(values[:2]) + "\n" + " ".join(values[2:])  # reading on
    if roll < 0.16:
        return "\t".join(values) + "\r"
    return " ".join(values)


def read_error(rng, values):
    kind = rng.randrange(4)
    if kind == 0:
        values[rng.randrange(4)] = "abc"
    elif kind == 1:
        values[0] = values[0] + ".0"                               # an integer as a real
    elif kind == 2:
        values[1] = "0*3"                                          # zero repeat count
    else:
        return " ".join(values[:2])                                # the file ends inside the list
    return " ".join(values)


def request_file(rng):
    proc = rng.choice([1, 2, 3, 4, 5])
    iopt = proc if rng.random() > 0.03 else rng.choice([0, 7, -2])
    iacc = rng.choice([1, 1, 1, 0, 0, 2, -1])
    count = rng.choice([1, 1, 1, 2, 3, 4, 6])
    nprob = count
    roll = rng.random()
    if roll < 0.02:
        nprob = rng.choice([0, -1])
    elif roll < 0.04:
        nprob = count + 2                                          # fewer lines than announced
    lines = [f"{iopt} {iacc} {nprob}"]
    for i in range(count):
        values = request(rng, 1 if iopt not in (2, 3, 4, 5) else iopt)
        if rng.random() < 0.02:
            lines.append(read_error(rng, values))
        else:
            lines.append(free_form(rng, values))
    return "\n".join(lines) + ("\n" if rng.random() < 0.95 else "")


# Large samples: the long series of the exact distribution.
LARGE = [
    "5 1 2\n100000 5 0.9 0.9\n100000 5 0.905 0.9\n",
    "5 1 1\n20000 3 0.45 0.5\n",
    "1 1 1\n5000 4 0.6 0.95\n",
    "2 1 1\n3000 6 0.2 0.05\n",
    "4 1 1\n10000 3 0.5 0.9\n",
    "5 0 3\n10000 3 0.5 0.5\n100000 5 0.9 0.9\n2000 21 0.45 0.4\n",
    "1 1 1\n100000 5 0.9 0.95\n",
    "4 1 1\n100000 5 0.9 0.5\n",
]


def value_lines(rng, count):
    lines = []
    for _ in range(count):
        kind = rng.choice("FFFLLB")
        if kind == "B":
            x = rng.choice([real(rng, 0.0, 1.0), real(rng, 0.9, 1.0), "0", "1", "-0.1", "1.1"])
            a = rng.choice([real(rng, 0.05, 3), real(rng, 0.5, 40), "0.5", "2"])
            b = rng.choice([real(rng, 0.05, 3), real(rng, 1, 500), "3", "22.5"])
            lam = rng.choice(["0", real(rng, 0.01, 5), real(rng, 1, 100), real(rng, 100, 3000),
                              "5000", "16000", "20000"])
            lines.append(f"B {x} {a} {b} {lam}")
            continue
        nvar = rng.choice([2, 3, 4, 5, 8, 21])
        n = nvar + rng.choice([1, 2, rng.randint(3, 60), rng.randint(60, 600), rng.randint(600, 3000)])
        r2 = rng.choice([real(rng, 0.0, 0.95), real(rng, 0.9, 0.99), "0", "1E-9", "0.5"])
        if kind == "L" and rng.random() < 0.05:
            r2 = rng.choice(["1", "1.5"])
        x = rng.choice([real(rng, 0.0, 1.0), "0", "1", "-0.1", "1.5", "0.5"])
        lines.append(f"{kind} {x} {r2} {n} {nvar}")
    lines += ["F 0.9 0.9 100000 5", "F 0.9 0.9 150000 5", "F 0.88 0.9 100000 5", "L 0.5 0.5 10000 3", "F 0.3 0.2 50 5"]
    # Long series about the bulk of RSQUARE, whose mean is near RHO2 for
    # large N: where most terms take their ratio as exactly 1.
    for _ in range(24):
        n = rng.choice([5000, 20000, 60000])
        r2 = rng.choice([0.5, 0.8, 0.95])
        x = r2 + rng.uniform(-3, 3) * (1 - r2) * (2 * r2 / n) ** 0.5 * 2
        lines.append(f"{rng.choice('FFL')} {x:.6g} {r2} {n} {rng.choice([2, 5, 21])}")
    # Calls in a row as the searches make them, where values are kept from
    # one call to the next: one point and several RHO2 (an interval), one
    # RHO2 and several points (a percentage point), the same call again.
    for _ in range(12):
        n = rng.choice([300, 3000, 20000, 100000])
        nvar = rng.choice([2, 5, 21])
        r2 = rng.choice([0.5, 0.8, 0.9, 0.95])
        spread = (1 - r2) * (2 * r2 / n) ** 0.5 * 2
        x = r2 + rng.uniform(-2, 2) * spread
        kind = rng.choice("FFL")
        for k in range(5):
            lines.append(f"{kind} {x:.6g} {r2 + (k - 2) * spread / 2:.6g} {n} {nvar}")
        for k in range(5):
            lines.append(f"{kind} {x + (k - 2) * spread:.6g} {r2} {n} {nvar}")
        lines.append(lines[-1])
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 13
    rng = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "values.txt"), "w") as f:
        f.write(value_lines(rng, 4 * count))
    for i in range(count):
        text = LARGE[i] if i < len(LARGE) else request_file(rng)
        with open(os.path.join(out, f"{i:05d}.inp"), "w", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
