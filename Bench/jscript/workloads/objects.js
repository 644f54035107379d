// Objects: a constructor, methods on its prototype, property reads and writes.
function Vector(x, y) {
    this.x = x;
    this.y = y;
}

Vector.prototype.add = function (other) {
    return new Vector(this.x + other.x, this.y + other.y);
};

Vector.prototype.dot = function (other) {
    return this.x * other.x + this.y * other.y;
};

function run() {
    var sum = new Vector(0, 0);
    var total = 0;
    for (var i = 0; i < 10000; i++) {
        var step = new Vector(i % 7, i % 11);
        sum = sum.add(step);
        total = (total + sum.dot(step)) % 1000003;
    }
    return total + sum.x + sum.y;
}
