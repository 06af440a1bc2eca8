import math

SOLAR_MASS = 39.47841760435743
DAYS_PER_YEAR = 365.24
STEPS = 100000

# One row per body: x, y, z, vx, vy, vz, mass.
b = [[0.0] * 7 for _ in range(5)]


def set_body(i, x, y, z, vx, vy, vz, m):
    b[i][0] = x
    b[i][1] = y
    b[i][2] = z
    b[i][3] = vx * DAYS_PER_YEAR
    b[i][4] = vy * DAYS_PER_YEAR
    b[i][5] = vz * DAYS_PER_YEAR
    b[i][6] = m * SOLAR_MASS


def energy():
    e = 0.0
    for i in range(5):
        e = e + 0.5 * b[i][6] * (b[i][3] * b[i][3] + b[i][4] * b[i][4] + b[i][5] * b[i][5])
        for j in range(i + 1, 5):
            dx = b[i][0] - b[j][0]
            dy = b[i][1] - b[j][1]
            dz = b[i][2] - b[j][2]
            e = e - b[i][6] * b[j][6] / math.sqrt(dx * dx + dy * dy + dz * dz)
    return e


def main():
    set_body(0, 0, 0, 0, 0, 0, 0, 1)
    set_body(1, 4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,
             1.66007664274403694e-03, 7.69901118419740425e-03, -6.90460016972063023e-05, 9.54791938424326609e-04)
    set_body(2, 8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,
             -2.76742510726862411e-03, 4.99852801234917238e-03, 2.30417297573763929e-05, 2.85885980666130812e-04)
    set_body(3, 1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,
             2.96460137564761618e-03, 2.37847173959480950e-03, -2.96589568540237556e-05, 4.36624404335156298e-05)
    set_body(4, 1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,
             2.68067772490389322e-03, 1.62824170038242295e-03, -9.51592254519715870e-05, 5.15138902046611451e-05)
    px = py = pz = 0.0
    for i in range(5):
        px = px + b[i][3] * b[i][6]
        py = py + b[i][4] * b[i][6]
        pz = pz + b[i][5] * b[i][6]
    b[0][3] = -px / SOLAR_MASS
    b[0][4] = -py / SOLAR_MASS
    b[0][5] = -pz / SOLAR_MASS
    print("%.9f" % energy())
    for k in range(STEPS):
        for i in range(5):
            for j in range(i + 1, 5):
                dx = b[i][0] - b[j][0]
                dy = b[i][1] - b[j][1]
                dz = b[i][2] - b[j][2]
                d2 = dx * dx + dy * dy + dz * dz
                mag = 0.01 / (d2 * math.sqrt(d2))
                b[i][3] = b[i][3] - dx * b[j][6] * mag
                b[i][4] = b[i][4] - dy * b[j][6] * mag
                b[i][5] = b[i][5] - dz * b[j][6] * mag
                b[j][3] = b[j][3] + dx * b[i][6] * mag
                b[j][4] = b[j][4] + dy * b[i][6] * mag
                b[j][5] = b[j][5] + dz * b[i][6] * mag
        for i in range(5):
            b[i][0] = b[i][0] + 0.01 * b[i][3]
            b[i][1] = b[i][1] + 0.01 * b[i][4]
            b[i][2] = b[i][2] + 0.01 * b[i][5]
    print("%.9f" % energy())


main()
