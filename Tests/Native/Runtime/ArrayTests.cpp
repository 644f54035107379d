// Multi-dimensional arrays from the host to a script and back: what one side has at (i, j, k) the
// other reads at (i, j, k), whichever side made the array.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Builds arrays on the host's side, passes them to a script and checks what comes back, element by
// element. An element's expected value follows from its index alone, by codeOf and textOf here and
// by Expected in the script, so an element in the wrong place has the wrong value. The arrays are
// filled through SafeArrayPutElement or straight into their data block; CArrayHost supplies one
// more and records how the script's arrays compare. A second test passes descriptors with
// impossible sizes and expects Execute to fail with a fitting message.
const CUnicodeString none;

using TIndices = std::vector<LONG>;

// The value both sides expect at an index: a number, its text, or either by parity in a VARIANT.
int32_t codeOf(const TIndices& at)
{
    int32_t code = 0;
    // (1, -1) gives 1 * 10 - 1 = 9 and (1, -1, 5) gives 95. With the bounds used here no two
    // indices of an array share a code, so swapped elements cannot pass.
    for (const LONG index : at)
        code = code * 10 + index;
    return code;
}

std::u16string textOf(const TIndices& at)
{
    std::string text;
    // (1, -1) becomes "1,-1", which is what string.Join gives in the script.
    for (const LONG index : at)
        text += (text.empty() ? "" : ",") + std::to_string(index);
    return std::u16string(text.begin(), text.end());
}

// Every index of an array with these bounds, the first dimension first.
std::vector<TIndices> indicesOf(const std::vector<SAFEARRAYBOUND>& bounds)
{
    // Starts from one empty index, as an empty list would have nothing to extend. The bounds { 2,
    // 1 } and { 3, -1 } first give (1) and (2), then (1, -1), (1, 0), (1, 1), (2, -1), (2, 0), (2,
    // 1).
    std::vector<TIndices> all { {} };
    for (const SAFEARRAYBOUND& bound : bounds) {
        std::vector<TIndices> longer;
        for (const TIndices& prefix : all)
            for (LONG index = bound.lLbound; index < bound.lLbound + static_cast<LONG>(bound.cElements); index++) {
                longer.push_back(prefix);
                longer.back().push_back(index);
            }
        all = longer;
    }
    return all;
}

// The layer takes the right-most dimension first.
TIndices reversed(TIndices at)
{
    return TIndices(at.rbegin(), at.rend());
}

// Writes the expected element at `at` as SafeArrayPutElement takes it.
void put(SAFEARRAY* array, VARTYPE vt, const TIndices& at)
{
    TIndices order = reversed(at);
    const std::u16string text = textOf(at);
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    int32_t code = codeOf(at);
    CComVariant variant;
    if (code % 2 == 0)
        variant = CComVariant(code);
    else
        variant = CComVariant(bstr);
    // SafeArrayPutElement takes a pointer to the number or the VARIANT, but for VT_BSTR the string
    // itself, not its address.
    void* value = vt == VT_I4 ? static_cast<void*>(&code) : vt == VT_BSTR ? static_cast<void*>(bstr) : &variant;
    ASSERT_EQ(SafeArrayPutElement(array, order.data(), value), S_OK);
    // The array holds a copy of its own, so this string is still the function's to free.
    SysFreeString(bstr);
}

// What differs between the array and the expected elements, or "".
std::string mismatchOf(SAFEARRAY* array, VARTYPE vt, const std::vector<SAFEARRAYBOUND>& bounds)
{
    // The rank is checked before the bounds and the bounds before the elements, because each later
    // step reads at positions that the earlier one has confirmed.
    if (SafeArrayGetDim(array) != bounds.size())
        return "rank " + std::to_string(SafeArrayGetDim(array));
    for (UINT dimension = 1; dimension <= bounds.size(); dimension++) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(array, dimension, &lower);
        SafeArrayGetUBound(array, dimension, &upper);
        const SAFEARRAYBOUND& bound = bounds[dimension - 1];
        if (lower != bound.lLbound || upper != bound.lLbound + static_cast<LONG>(bound.cElements) - 1)
            return "bounds of dimension " + std::to_string(dimension);
    }
    for (const TIndices& at : indicesOf(bounds)) {
        TIndices order = reversed(at);
        CComVariant element;
        if (vt == VT_VARIANT) {
            SafeArrayGetElement(array, order.data(), &element);
        } else {
            // The call fills in only the value, so the type is set by hand; with it the variant's
            // destructor frees the string that was copied out.
            element.vt = vt;
            SafeArrayGetElement(array, order.data(), vt == VT_I4 ? static_cast<void*>(&element.lVal) : &element.bstrVal);
        }
        const bool asNumber = vt == VT_I4 || (vt == VT_VARIANT && codeOf(at) % 2 == 0);
        const bool same = asNumber ? element.vt == VT_I4 && element.lVal == codeOf(at)
                                   : element.vt == VT_BSTR && std::u16string(element.bstrVal) == textOf(at);
        if (!same)
            return "element " + Utf8(CUnicodeString(textOf(at).c_str()));
    }
    return "";
}

// The indices in storage order: the first dimension varies fastest.
std::vector<TIndices> columnMajor(const std::vector<SAFEARRAYBOUND>& bounds)
{
    // indicesOf varies the last dimension fastest, so it runs on the reversed bounds and each
    // index is turned back: (1, -1), (2, -1), (1, 0), (2, 0), (1, 1), (2, 1).
    std::vector<TIndices> all = indicesOf(std::vector<SAFEARRAYBOUND>(bounds.rbegin(), bounds.rend()));
    for (TIndices& at : all)
        at = reversed(at);
    return all;
}

SAFEARRAY* made(VARTYPE vt, const std::vector<SAFEARRAYBOUND>& bounds)
{
    std::vector<SAFEARRAYBOUND> copy = bounds;
    SAFEARRAY* array = SafeArrayCreate(vt, static_cast<UINT>(copy.size()), copy.data());
    for (const TIndices& at : indicesOf(bounds))
        put(array, vt, at);
    return array;
}

// A VT_I4 array whose data block the host writes itself, in the documented storage order.
SAFEARRAY* writtenInPlace(const std::vector<SAFEARRAYBOUND>& bounds)
{
    std::vector<SAFEARRAYBOUND> copy = bounds;
    SAFEARRAY* array = SafeArrayCreate(VT_I4, static_cast<UINT>(copy.size()), copy.data());
    int32_t* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    // Bypasses SafeArrayPutElement, so positions are tested against the storage layout and not
    // just against that function's arithmetic. The 2-D array is 9, 19, 10, 20, 11, 21 in memory.
    for (const TIndices& at : columnMajor(bounds))
        *data++ = codeOf(at);
    // Releases the lock taken by SafeArrayAccessData, which would keep the array from being
    // destroyed.
    SafeArrayUnaccessData(array);
    return array;
}

// The variant takes the array over without a copy and destroys it with itself, so the caller must
// not free it.
CComVariant holding(SAFEARRAY* array, VARTYPE vt)
{
    CComVariant value;
    value.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    value.parray = array;
    return value;
}

// Take(array) checks an array from the script element by element; Give() hands the script one
// the host made.
class CArrayHost final : public CDispatchObject {
public:
    VARTYPE vt = VT_I4;
    std::vector<SAFEARRAYBOUND> bounds;
    std::vector<std::string> taken;

protected:
    const CDispatchTable& DispatchTable() const override
    {
        static const CDispatchTable table {
            DispMethod(u"Take",
                [](CArrayHost& self, const VARIANT& argument) {
                    // The type is compared first, for parray is meaningful only in an array. An
                    // array of VARIANT where another type was expected gives "type 8204", 0x2000 +
                    // 12.
                    self.taken.push_back(argument.vt != (VT_ARRAY | self.vt) ? "type " + std::to_string(argument.vt)
                                                                             : mismatchOf(argument.parray, self.vt, self.bounds));
                }),
            DispMethod(u"Give", [](CArrayHost& self) { return holding(made(self.vt, self.bounds), self.vt); }),
        };
        return table;
    }
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }
};

// Checks the host's array and the one Give returns at every index, then hands both back, with a
// copy the script makes, to Take.
constexpr const char* ScriptBody = R"(
dynamic h = host;
object Expected(int[] at, int k)
{
    int code = 0;
    foreach (int index in at) code = code * 10 + index;
    string text = string.Join(",", at);
    return k == 0 || (k == 2 && code % 2 == 0) ? (object)code : text;
}
System.Collections.Generic.IEnumerable<int[]> Indices(System.Array a)
{
    int[] at = new int[a.Rank];
    for (int d = 0; d < a.Rank; d++) at[d] = a.GetLowerBound(d);
    for (long n = 0; n < a.LongLength; n++)
    {
        yield return (int[])at.Clone();
        for (int d = a.Rank - 1; d >= 0 && ++at[d] > a.GetUpperBound(d); d--) at[d] = a.GetLowerBound(d);
    }
}
void Check(System.Array a)
{
    foreach (int[] at in Indices(a))
        if (!Equals(a.GetValue(at), Expected(at, kind)))
            throw new System.Exception("at " + string.Join(",", at) + ": " + a.GetValue(at));
}
var given = (System.Array)array;
Check(given);
var returned = (System.Array)h.Give();
Check(returned);
var lengths = new int[given.Rank];
var lowerBounds = new int[given.Rank];
for (int d = 0; d < given.Rank; d++) { lengths[d] = given.GetLength(d); lowerBounds[d] = given.GetLowerBound(d); }
var made = System.Array.CreateInstance(given.GetType().GetElementType(), lengths, lowerBounds);
foreach (int[] at in Indices(made)) made.SetValue(Expected(at, kind), at);
h.Take(given);
h.Take(returned);
h.Take(made);
)";

TEST(Arrays, EveryElementIsWhereTheOtherSidePutItBothWays)
{
    // A bound is { count, lower bound }. Neighbouring dimensions differ in length and none starts
    // at 0, so exchanged dimensions or an assumed zero base show up.
    const std::vector<SAFEARRAYBOUND> square { { 2, 1 }, { 3, -1 } };
    const std::vector<SAFEARRAYBOUND> cube { { 2, 1 }, { 3, -1 }, { 2, 5 } };
    const struct {
        const char* name;
        VARTYPE vt;
        // Read by Expected in the script: 0 for numbers, 1 for text, 2 for numbers at even codes
        // and text at odd ones. It has to agree with vt.
        int32_t kind;
        std::vector<SAFEARRAYBOUND> bounds;
        bool inPlace = false;
    } cases[] = {
        { "2-D VT_I4", VT_I4, 0, square },
        { "3-D VT_I4", VT_I4, 0, cube },
        { "2-D VT_I4, data written by the host", VT_I4, 0, square, true },
        { "3-D VT_I4, data written by the host", VT_I4, 0, cube, true },
        { "2-D VT_BSTR", VT_BSTR, 1, square },
        { "3-D VT_BSTR", VT_BSTR, 1, cube },
        { "2-D VT_VARIANT", VT_VARIANT, 2, square },
        { "3-D VT_VARIANT", VT_VARIANT, 2, cube },
    };
    CArrayHost host;
    const CPtr<IDomain> domain = Service().CreateDomain(U("arrays"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    // The arguments below are added in the order of these declarations: host, array, kind.
    params->AddScriptParam(ScriptParam("host", VT_DISPATCH, "System", "Object"));
    params->AddScriptParam(ScriptParam("array", VT_VARIANT));
    params->AddScriptParam(ScriptParam("kind", VT_INT));
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(U(ScriptBody), params.Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    const CPtr<IAssembly> script = domain->LoadAssemblyNoLock(path, none, none);
    for (const auto& item : cases) {
        host.vt = item.vt;
        host.bounds = item.bounds;
        host.taken.clear();
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        arguments.Add(holding(item.inPlace ? writtenInPlace(item.bounds) : made(item.vt, item.bounds), item.vt));
        arguments.Add(CComVariant(item.kind, VT_INT));
        EXPECT_EQ(FailureOf([&] { script->Execute(arguments); }), "no exception") << item.name;
        // One entry for each call of Take: the host's array, the one from Give and the one the
        // script made. The script's own checks come before these calls, so the list is empty if
        // one of them throws.
        EXPECT_EQ(host.taken, (std::vector<std::string> { "", "", "" })) << item.name;
    }
}

TEST(Arrays, MalformedDescriptorsFailTheCallWithoutAnAllocation)
{
    // Hand-made descriptors, as a host with its own array code might pass them.
    struct CDescriptor {
        // SAFEARRAY already has room for one bound; two more make the three that the largest case
        // needs.
        alignas(SAFEARRAY) unsigned char storage[sizeof(SAFEARRAY) + 2 * sizeof(SAFEARRAYBOUND)] {};
        int32_t data[4] {};
        // Points into this very object, so a copy would still refer to the original's storage.
        SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(storage);
    };
    const struct {
        const char* name;
        USHORT dimensions;
        // Three dimensions of 0x7FFFFFFF hold more elements than 64 bits can count. 0xFFFFFFFF
        // elements from a lower bound of 1 would end at 4294967295, past the LONG maximum of
        // 2147483647.
        ULONG elements;
        LONG lowerBound;
        const char* failure;
    } cases[] = {
        { "no dimensions", 0, 4, 0, "no dimensions" },
        { "more elements than memory", 3, 0x7FFFFFFF, 0, "more elements" },
        { "an upper bound beyond LONG", 1, 0xFFFFFFFF, 1, "malformed" },
    };
    const CPtr<IDomain> domain = Service().CreateDomain(U("malformed arrays"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    params->AddScriptParam(ScriptParam("array", VT_VARIANT));
    CArray<CCompilerError> errors;
    // Throws if it is reached at all, and "read" matches none of the expected texts, so a
    // malformed array that got through would fail the test.
    const CUnicodeString path = domain->CompileProcedure(U("throw new System.Exception(\"read\");"), params.Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    const CPtr<IAssembly> script = domain->LoadAssemblyNoLock(path, none, none);
    for (const auto& item : cases) {
        // Declared before the arguments, so it still exists when the variant that points to it is
        // destroyed.
        CDescriptor descriptor;
        descriptor.psa->cDims = item.dimensions;
        // Marks the memory as not coming from the heap, since descriptor and data are part of a
        // local object.
        descriptor.psa->fFeatures = FADF_STATIC;
        descriptor.psa->cbElements = sizeof(int32_t);
        descriptor.psa->pvData = descriptor.data;
        for (USHORT i = 0; i < item.dimensions; i++)
            descriptor.psa->rgsabound[i] = { item.elements, item.lowerBound };
        // Set in place: a copy of a malformed array fails.
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant());
        arguments[0].vt = VT_ARRAY | VT_I4;
        arguments[0].parray = descriptor.psa;
        const std::string failure = FailureOf([&] { script->Execute(arguments); });
        EXPECT_NE(failure.find(item.failure), std::string::npos) << item.name << ": " << failure;
    }
}

} // namespace
} // namespace AmbrelTests
