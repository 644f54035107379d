// Native holders of managed objects: each owns one storage id, valid in every domain.
#pragma once

#include <cstdint>

namespace Ambrel {

class CCrossDomainGCHandle {
public:
    CCrossDomainGCHandle() = default;
    CCrossDomainGCHandle(const CCrossDomainGCHandle&) = delete;
    CCrossDomainGCHandle& operator=(const CCrossDomainGCHandle&) = delete;
    // Moving hands the id over; the source is left empty.
    CCrossDomainGCHandle(CCrossDomainGCHandle&& other) noexcept : objectId(other.objectId) { other.objectId = 0; }
    // Releases the id; an in-house exception on the way is reported as a warning, not passed on.
    ~CCrossDomainGCHandle();

    // Takes over newId, an id the storage has just handed out (0 for none), then gives back the old one.
    void Adopt(int32_t newId);
    // Refers to the object other refers to, under a new id of its own.
    void SetFrom(const CCrossDomainGCHandle& other);
    void Reset() { Adopt(0); }

    int32_t Id() const { return objectId; }
    bool IsEmpty() const { return objectId == 0; }

private:
    int32_t objectId = 0;
};

// A holder typed by the managed class it refers to (the class is named for the reader; every
// access happens in the managed half by id).
template <class T> class CCrossDomainPtr : public CCrossDomainGCHandle {
public:
    CCrossDomainPtr() = default;
    explicit CCrossDomainPtr(int32_t adoptedId) { Adopt(adoptedId); }
};

// Names of the managed classes held across domains.
struct ScriptDomainClass;
struct AssemblyResolverClass;
struct LoadedAssemblyClass;

} // namespace Ambrel
