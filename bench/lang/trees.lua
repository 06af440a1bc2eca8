local TREE_DEPTH = 19

local function build(depth)
  if depth == 0 then
    return {left = nil, right = nil}
  end
  return {left = build(depth - 1), right = build(depth - 1)}
end

local function check(n)
  if n.left == nil then
    return 1
  end
  return 1 + check(n.left) + check(n.right)
end

local root = build(TREE_DEPTH)
print(check(root))
root = nil
