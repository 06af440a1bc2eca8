class Shape:
    __slots__ = ()

    def area(self):
        return 0


class Square(Shape):
    __slots__ = ("side",)

    def __init__(self, side):
        self.side = side

    def area(self):
        return self.side * self.side


class Box(Shape):
    __slots__ = ("width", "height")

    def __init__(self, width, height):
        self.width = width
        self.height = height

    def area(self):
        return self.width * self.height


class Triangle(Shape):
    __slots__ = ("base", "height")

    def __init__(self, base, height):
        self.base = base
        self.height = height

    def area(self):
        return self.base * self.height // 2


def main():
    shapes = [Square(3), Box(4, 5), Triangle(6, 7)]
    total = 0
    for i in range(1, 1500001):
        total = total + shapes[i % 3].area()
    print(total)


main()
