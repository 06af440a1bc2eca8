count = 0
rising = 0
last = ""


def permute(prefix, rest):
    global count, rising, last
    if rest == "":
        count += 1
        if prefix[0] < prefix[8]:
            rising += 1
        last = prefix
    else:
        for i in range(len(rest)):
            permute(prefix + rest[i], rest[:i] + rest[i + 1:])


permute("", "abcdefghi")
print(count)
print(rising)
print(last)
