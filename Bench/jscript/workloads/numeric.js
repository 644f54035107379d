// Numbers: a sum of square roots, then a sieve of Eratosthenes over an untyped array.
function run() {
    var sum = 0;
    for (var i = 1; i <= 100000; i++)
        sum += Math.sqrt(i);
    var size = 100000;
    var composite = new Array(size + 1);
    for (var j = 0; j <= size; j++)
        composite[j] = false;
    var primes = 0;
    for (var p = 2; p <= size; p++) {
        if (!composite[p]) {
            primes++;
            for (var m = p * 2; m <= size; m += p)
                composite[m] = true;
        }
    }
    return Math.floor(sum) + primes;
}
