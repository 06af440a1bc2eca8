class Counter:
    __slots__ = ("count",)

    def __init__(self):
        self.count = 0

    def add(self, n):
        self.count = self.count + n

    def value(self):
        return self.count


def main():
    c = Counter()
    total = 0
    for i in range(1, 1000001):
        c.add(2)
        total = total + c.value()
    print(total % 1000000007)


main()
