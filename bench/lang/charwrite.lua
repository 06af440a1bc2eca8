local size = 200000
local nxt = "bcdefghijklmnopqrstuvwxyza"
-- Lua's texts do not change: the letters are kept in a table.
local s = {}
for i = 0, size - 1 do s[i + 1] = string.char(97 + i % 26) end
for r = 1, 10 do
  for i = 1, size do
    local b = s[i]:byte() - 96
    s[i] = nxt:sub(b, b)
  end
end
local count = 0
for i = 1, size do
  if s[i] == "a" then count = count + 1 end
end
print(count)
print(table.concat(s, "", 1, 30))
