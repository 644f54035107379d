// npm: showdown@2.1.0 sha512-/6NVYu4U819R2pUIk79n67SYgJHWCce0a5xTP979WbNp0FL9MN1I1QK662IDU1b6JzKTvmhgI7T7JYIxBi3kMQ== dist/showdown.js
var converter = new showdown.Converter();
print(converter.makeHtml('# Title\n\nSome *em* and **strong** text with a [link](http://example.com).\n\n- one\n- two\n\n```\ncode block\n```\n\n> quote'));
print(converter.makeHtml('Setext\n======\n\n1. a\n2. b\n\n`inline` & <b>html</b>'));
