DEPTH = 1


def fail(n, i):
    if n > 1:
        fail(n - 1, i)
    else:
        raise ValueError("bad " + str(i))


def main():
    total = 0
    for i in range(1, 200001):
        try:
            fail(DEPTH, i)
        except ValueError as e:
            total += len(str(e))
    print(total)


main()
