local total = 0
for i = 1, 100000 do
  local s = 'item' .. tostring(i) .. ';'
  total = total + string.find(s, ';', 1, true) + #string.sub(s, 2, 4)
end
print(total)
