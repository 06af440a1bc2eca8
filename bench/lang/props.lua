local items = {'a', 'b', 'c'}
local total = 0
for i = 1, 1000000 do
  total = total + #items
end
print(total)
