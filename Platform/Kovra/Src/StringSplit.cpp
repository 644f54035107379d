/*
 * Splits text at a delimiter into a list that is emptied first. With "," the text "a,,b" gives
 * "a", "", "b", or "a", "b" without empty pieces.
 */
#include <Kovra/StringSplit.h>

namespace Kovra {

void SplitStringsByDelimiter(
    CArray<CUnicodeString>& out, const CUnicodeString& text, const CUnicodeString& delimiter, bool keepEmptyPieces)
{
    out.DeleteAll();
    const auto addPiece = [&](const CUnicodeString& piece) {
        if (keepEmptyPieces || !piece.IsEmpty()) {
            out.Add(piece);
        }
    };
    // An empty delimiter cannot move the search forward, so the text stays whole.
    if (delimiter.IsEmpty()) {
        addPiece(text);
        return;
    }
    int start = 0;
    for (int found = text.Find(delimiter); found >= 0; found = text.Find(delimiter, start)) {
        addPiece(text.Mid(start, found - start));
        start = found + delimiter.Length();
    }
    addPiece(text.Mid(start));
}

} // namespace Kovra
