// Sorting: 10 000 pseudo-random numbers with a comparator.
function run() {
    var values = [];
    var seed = 42;
    for (var i = 0; i < 10000; i++) {
        seed = (seed * 16807) % 2147483647;
        values[i] = seed % 100000;
    }
    values.sort(function (a, b) { return a - b; });
    return values[0] + values[5000] * 3 + values[9999] * 7;
}
