local names, total = {}, 0
for i = 0, 4999 do names[i + 1] = "item " .. i * 7 end
for round = 1, 5 * tonumber(arg[1]) do
    local stock = {}
    for i = 0, 4999 do stock[names[i + 1]] = i % 10 end
    for _, name in ipairs(names) do stock[name] = stock[name] + 1 end
    for i = 0, 999 do
        if stock["item " .. i] then total = total + 1 end
    end
    for _, count in pairs(stock) do total = total + count end
    for _, name in ipairs(names) do stock[name] = nil end
end
print(total)
