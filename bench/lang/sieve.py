def main():
    n = 1000000
    composite = [False] * (n + 1)
    count = 0
    for i in range(2, n + 1):
        if not composite[i]:
            count = count + 1
            if i <= 1000:
                j = i * i
                while j <= n:
                    composite[j] = True
                    j = j + i
    print(count)


main()
