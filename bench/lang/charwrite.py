SIZE = 200000


def main():
    nxt = "bcdefghijklmnopqrstuvwxyza"
    # Python's texts do not change: the letters are kept in a list.
    s = [chr(97 + i % 26) for i in range(SIZE)]
    for r in range(10):
        for i in range(SIZE):
            s[i] = nxt[ord(s[i]) - 97]
    count = 0
    for c in s:
        if c == "a":
            count += 1
    print(count)
    print("".join(s[:30]))


main()
