import os
from bisect import bisect_left


def main():
    with open(os.environ["BENCH_LANG_TEXT"], encoding="utf-8") as f:
        s = f.read()
    words = []
    total = 0
    w = ""
    for i in range(len(s)):
        c = s[i]
        if c == " " or c == "," or c == "." or c == "\n":
            if w != "":
                total = total + 1
                at = bisect_left(words, w)
                if at == len(words) or words[at] != w:
                    words.insert(at, w)
                w = ""
        else:
            w = w + c
    print(total)
    print(len(words))
    print(words[0] + " " + words[-1])


main()
