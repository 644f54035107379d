// npm: showdown@2.1.0 sha512-/6NVYu4U819R2pUIk79n67SYgJHWCce0a5xTP979WbNp0FL9MN1I1QK662IDU1b6JzKTvmhgI7T7JYIxBi3kMQ== dist/showdown.js
// Converter.makeHtml of a generated markdown text of 300 sections (headers, paragraphs, lists, code, links, quotes).
function makeMarkdown() {
    var parts = [];
    for (var i = 0; i < 300; i++) {
        parts.push("## Section " + i + "\n\nSome *emphasis*, some **strong** text and `code " + i + "` with a [link](http://example.com/" + i + ").\n\n");
        parts.push("- first item " + i + "\n- second _item_\n  - nested item\n\n1. one\n2. two\n\n");
        parts.push("> quoted line " + i + "\n> and more\n\n    indented code " + i + "\n    more code\n\n");
    }
    return parts.join("");
}

function run() {
    if (typeof benchMarkdown == "undefined") benchMarkdown = makeMarkdown();
    var html = new showdown.Converter().makeHtml(benchMarkdown);
    return html.length + " " + html.substring(0, 24);
}
