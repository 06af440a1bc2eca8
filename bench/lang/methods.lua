local Counter = {}
Counter.__index = Counter

function Counter.new()
  return setmetatable({count = 0}, Counter)
end

function Counter:add(n)
  self.count = self.count + n
end

function Counter:value()
  return self.count
end

local c = Counter.new()
local total = 0
for i = 1, 1000000 do
  c:add(2)
  total = total + c:value()
end
print(total % 1000000007)
