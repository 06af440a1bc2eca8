local Square, Box, Triangle = {}, {}, {}
Square.__index, Box.__index, Triangle.__index = Square, Box, Triangle

function Square:area() return self.side * self.side end
function Box:area() return self.width * self.height end
function Triangle:area() return self.base * self.height // 2 end

local shapes = {
  [0] = setmetatable({side = 3}, Square),
  setmetatable({width = 4, height = 5}, Box),
  setmetatable({base = 6, height = 7}, Triangle),
}
local total = 0
for i = 1, 1500000 do
  total = total + shapes[i % 3]:area()
end
print(total)
