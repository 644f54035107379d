// npm: underscore@1.13.8 sha512-DXtD3ZtEQzc7M8m4cXotyHR+FAS18C64asBYY5vqZexfYryNNnDc02W4hKg3rdQuqOYas1jkseX0+nZXjTXnvQ== underscore-umd.js
print(_.map([1, 2, 3], function (x) { return x * 2; }).join());
print(_.uniq([1, 2, 1, 3, 3]).join(), _.flatten([1, [2, [3, 4]]]).join(), _.range(5).join());
print(_.keys({a: 1, b: 2}).join(), _.pluck([{n: 'x'}, {n: 'y'}], 'n').join(), _.max([3, 9, 2]));
print(_.filter([1, 2, 3, 4, 5, 6], function (n) { return n % 2 == 0; }).join(), _.reduce([1, 2, 3], function (m, n) { return m + n; }, 0));
var t = _.template('Hello <%= name %>! <% _.each(items, function(i) { %>[<%- i %>]<% }); %>');
print(t({name: 'World', items: ['a', '<b>']}));
print(_.isEqual({a: [1, 2]}, {a: [1, 2]}), _.escape('<a href="x">&</a>'), _.sortBy([3, 1, 2], function (n) { return -n; }).join());
