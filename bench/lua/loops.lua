local size = tonumber(arg[1])
local total = 0
for round = 1, size do
    local longest = 0
    for start = 1, 1999 do
        local n, steps = start, 0
        while n ~= 1 do
            if n % 2 == 0 then
                n = n // 2
            else
                n = 3 * n + 1
            end
            steps = steps + 1
        end
        if steps > longest then longest = steps end
    end
    for n = 2, 9999 do
        local divisor = 2
        while divisor * divisor <= n and n % divisor ~= 0 do divisor = divisor + 1 end
        if divisor * divisor > n then total = total + 1 end
    end
    total = total + longest
end
print(total)
