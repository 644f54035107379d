// npm: underscore@1.13.8 sha512-DXtD3ZtEQzc7M8m4cXotyHR+FAS18C64asBYY5vqZexfYryNNnDc02W4hKg3rdQuqOYas1jkseX0+nZXjTXnvQ== underscore-umd.js
// Collection work on 5 000 records: map, filter, groupBy, sortBy, countBy, uniq, pluck, reduce, chain.
function makeUnderscoreRecords() {
    var seed = 11, records = [];
    for (var i = 0; i < 5000; i++) {
        seed = (seed * 69069 + 1) % 4294967296;
        records.push({ id: i, group: "g" + seed % 17, score: seed % 1000, name: "n" + seed % 300 });
    }
    return records;
}

function run() {
    if (typeof benchUnderscoreRecords == "undefined") benchUnderscoreRecords = makeUnderscoreRecords();
    var records = benchUnderscoreRecords;
    var high = _.filter(records, function (r) { return r.score > 500; });
    var groups = _.groupBy(high, "group");
    var sorted = _.sortBy(records, function (r) { return -r.score; });
    var counts = _.countBy(records, function (r) { return r.score % 3 == 0 ? "three" : "other"; });
    var names = _.uniq(_.pluck(records, "name"));
    var total = _.reduce(_.map(high, function (r) { return r.score * 2; }), function (sum, x) { return sum + x; }, 0);
    var top = _.chain(records).sortBy("score").last(10).pluck("id").value();
    return high.length + " " + _.keys(groups).length + " " + sorted[0].score + " " + counts.three + " " + names.length + " " + total + " " + top.join(",").length;
}
