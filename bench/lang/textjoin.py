def main():
    words = ["w" + str(i * 7919 % 1000) for i in range(1000)]
    parts = []
    for j in range(300):
        for w in words:
            parts.append(w)
            parts.append(" ")
    t = "".join(parts)
    print(len(t))
    print(t[:24])
    u = ""
    while len(u) < 2000000:
        u += words[len(u) % 1000] + ","
    print(len(u))
    print(u[-16:])


main()
