local N = 1000000
local composite = {}
for i = 0, N do
  composite[i] = false
end
local count = 0
for i = 2, N do
  if not composite[i] then
    count = count + 1
    if i <= 1000 then
      local j = i * i
      while j <= N do
        composite[j] = true
        j = j + i
      end
    end
  end
end
print(count)
