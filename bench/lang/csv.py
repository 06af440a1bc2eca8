import os


def main():
    count = max_id = quantities = cents = named = 0
    with open(os.environ["BENCH_LANG_CSV"], encoding="utf-8") as f:
        for line in f:
            ident, name, quantity, price = line.rstrip("\n").split(";")
            ident = int(ident)
            quantity = int(quantity)
            cents += round(float(price) * 100) * quantity
            quantities += quantity
            if ident > max_id:
                max_id = ident
            if name.startswith("k"):
                named += 1
            count += 1
    print(count)
    print(max_id)
    print(quantities)
    print(cents)
    print(named)


main()
