local counter = 0

local function step(x)
  return x + 1
end

local function bump()
  counter = counter + 1
end

local total = 0
for i = 1, 1000000 do
  total = step(total)
  bump()
end
print(total + counter)
