def main():
    total = 0
    for i in range(1, 100001):
        s = 'item' + str(i) + ';'
        total = total + s.find(';') + 1 + len(s[1:4])
    print(total)


main()
