def main():
    items = ['a', 'b', 'c']
    total = 0
    for i in range(1, 1000001):
        total = total + len(items)
    print(total)


main()
