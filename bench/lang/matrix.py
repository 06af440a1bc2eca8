def main():
    n = 200
    a = [[0.0] * n for _ in range(n)]
    b = [[0.0] * n for _ in range(n)]
    c = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(n):
            a[i][j] = ((i * n + j) % 17) / 16
            b[i][j] = ((i + 2 * j) % 13) / 12
    for i in range(n):
        for j in range(n):
            s = 0.0
            for k in range(n):
                s = s + a[i][k] * b[k][j]
            c[i][j] = s
    s = 0.0
    for i in range(n):
        for j in range(n):
            s = s + c[i][j]
    print("%.3f" % s)
    print("%.6f" % c[17][123])


main()
