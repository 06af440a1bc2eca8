counter = 0


def step(x):
    return x + 1


def bump():
    global counter
    counter = counter + 1


def main():
    total = 0
    for i in range(1, 1000001):
        total = step(total)
        bump()
    print(total + counter)


main()
