/*
 * Implements intrusive reference counting: the count lives in the object, and the smart pointer
 * adds a reference when it takes a pointer and drops it when it is reassigned, released or
 * destroyed. The release that takes the count from 1 to 0 deletes the object. Since the count
 * travels with the object, a raw pointer can be wrapped again while another reference keeps the
 * object alive. Moves hand the reference over without touching the count.
 */
#pragma once

#include <Kovra/Export.h>
#include <Kovra/Memory.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Kovra {

// Base of reference-counted objects. The count starts at 0; the first CPtr makes it 1.
// Interfaces derive from it virtually: `class IDomain : public virtual Kovra::IObject`.
class KOVRA_API IObject : public CAllocatedOn<DefaultHeap> {
public:
    IObject() noexcept
        : refCount(0)
    {
    }
    // Copies never take over the count of their source.
    IObject(const IObject&) noexcept
        : refCount(0)
    {
    }
    // The target keeps its own count, since the pointers that hold it have not changed.
    IObject& operator=(const IObject&) noexcept { return *this; }
    virtual ~IObject();

    void AddRef() const noexcept { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the count drops to 0.
    void Release() const noexcept
    {
        // fetch_sub returns the value before the subtraction, so 1 means this was the last
        // reference. The acquire-release order makes writes other threads did before their own
        // Release visible to the thread that deletes.
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    // Only a snapshot: other threads may change the count before the caller uses it.
    int32_t RefCount() const noexcept { return refCount.load(std::memory_order_relaxed); }

    // Objects are not serializable; calling this reports an internal error.
    virtual void Serialize();

private:
    mutable std::atomic<int32_t> refCount;
};

// Owning pointer to an IObject-derived object (`T` may be const).
template <class T> class CPtr {
public:
    CPtr() noexcept = default;
    CPtr(std::nullptr_t) noexcept { }
    CPtr(T* p) noexcept
        : ptr(p)
    {
        addRef();
    }
    CPtr(const CPtr& other) noexcept
        : CPtr(other.ptr)
    {
    }
    CPtr(CPtr&& other) noexcept
        : ptr(std::exchange(other.ptr, nullptr))
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CPtr(const CPtr<U>& other) noexcept
        : CPtr(other.Ptr())
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CPtr(CPtr<U>&& other) noexcept
        : ptr(std::exchange(other.ptr, nullptr))
    {
    }
    ~CPtr() { Release(); }

    CPtr& operator=(const CPtr& other) noexcept { return *this = other.ptr; }
    CPtr& operator=(CPtr&& other) noexcept
    {
        // Without this test a self-move would release the object and leave the pointer null.
        if (this != &other) {
            Release();
            ptr = std::exchange(other.ptr, nullptr);
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CPtr& operator=(const CPtr<U>& other) noexcept
    {
        return *this = other.Ptr();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CPtr& operator=(CPtr<U>&& other) noexcept
    {
        // Taken before Release, because dropping the old object can run a destructor that destroys
        // `other`.
        T* taken = std::exchange(other.ptr, nullptr);
        Release();
        ptr = taken;
        return *this;
    }
    CPtr& operator=(T* p) noexcept
    {
        // The new reference is added before the old one is dropped. Assigning the pointer already
        // held thus takes a count of 1 to 2 and back to 1, not to 0, which would delete the
        // object.
        T* old = std::exchange(ptr, p);
        addRef();
        if (old != nullptr) {
            old->Release();
        }
        return *this;
    }
    CPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }
    T* Ptr() const noexcept { return ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }
    bool IsNull() const noexcept { return ptr == nullptr; }

    // Drops the reference; the pointer becomes null.
    void Release() noexcept
    {
        // The member is cleared first, so a destructor run by this release finds the pointer
        // already null.
        if (T* old = std::exchange(ptr, nullptr)) {
            old->Release();
        }
    }

    template <class U> bool operator==(const CPtr<U>& other) const noexcept { return ptr == other.Ptr(); }
    bool operator==(const T* p) const noexcept { return ptr == p; }
    bool operator==(std::nullptr_t) const noexcept { return ptr == nullptr; }

private:
    // The converting moves clear `ptr` of a CPtr of another type.
    template <class U> friend class CPtr;

    T* ptr = nullptr;

    void addRef() const noexcept
    {
        if (ptr != nullptr) {
            ptr->AddRef();
        }
    }
};

} // namespace Kovra
