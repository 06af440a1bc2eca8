local count, maxId, quantities, cents, named = 0, 0, 0, 0, 0
for line in io.lines(os.getenv("BENCH_LANG_CSV")) do
  local id, name, quantity, price = line:match("^([^;]*);([^;]*);([^;]*);([^;]*)$")
  id = tonumber(id)
  quantity = tonumber(quantity)
  cents = cents + math.floor(tonumber(price) * 100 + 0.5) * quantity
  quantities = quantities + quantity
  if id > maxId then maxId = id end
  if name:sub(1, 1) == "k" then named = named + 1 end
  count = count + 1
end
print(count)
print(maxId)
print(quantities)
print(cents)
print(named)
