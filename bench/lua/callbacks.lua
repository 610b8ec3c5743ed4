local function map(items, f)
    local result = {}
    for i = 1, #items do result[i] = f(items[i]) end
    return result
end

local function filter(items, f)
    local result = {}
    for i = 1, #items do
        if f(items[i]) then result[#result + 1] = items[i] end
    end
    return result
end

local numbers, total = {}, 0
for i = 0, 1999 do numbers[i + 1] = i end
for round = 0, 5 * tonumber(arg[1]) - 1 do
    local scattered = map(numbers, function(n) return (n * 7919 + round) % 10007 end)
    local chosen = filter(scattered, function(n) return n % 3 ~= 0 end)
    table.sort(chosen, function(a, b) return a > b end)
    total = total + chosen[1] + chosen[101] + #chosen
end
print(total)
