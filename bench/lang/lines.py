import os
from datetime import datetime, timedelta


def main():
    start = datetime(2024, 1, 1)
    lines = []
    for i in range(1, 200001):
        when = start + timedelta(minutes=i)
        lines.append(f"{i};{i / 7:.2f};{when:%Y-%m-%d %H:%M:%S}\n")
    with open(os.environ["BENCH_LANG_OUT"], "w", encoding="utf-8") as f:
        f.writelines(lines)
    print(len(lines))
    print(lines[-1].rstrip("\n"))


main()
