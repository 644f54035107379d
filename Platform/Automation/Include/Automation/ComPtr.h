/*
 * Reference-counting smart pointers for COM interfaces. The base class holds one reference for as
 * long as its pointer is non-null: copying adds a reference, moving hands the existing one over,
 * and destruction gives it back. Raw-pointer assignment, Attach, Detach and Release carry this
 * bookkeeping, and the other assignments are built on them. The derived class adds no state. It
 * differs only when the source has another interface type, where it asks the object for T through
 * QueryInterface instead of relying on a C++ pointer conversion.
 */
#pragma once

#include <Automation/Types.h>
#include <Automation/Unknown.h>

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// Owning pointer to a COM interface: AddRef on taking a pointer, Release on dropping it.
template <class T> class CComPtr {
public:
    // Non-null means exactly one reference is owned here. The member is public, so code that
    // writes it directly bypasses the counting and must balance the reference itself.
    T* p = nullptr;

    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept { }
    CComPtr(T* lp) noexcept
        : p(lp)
    {
        addRef();
    }
    CComPtr(const CComPtr& other) noexcept
        : CComPtr(other.p)
    {
    }
    CComPtr(CComPtr&& other) noexcept
        : p(std::exchange(other.p, nullptr))
    {
    }
    // From a pointer to a derived interface.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CComPtr(const CComPtr<U>& other) noexcept
        : CComPtr(static_cast<T*>(other.p))
    {
    }
    // The reference moves along with the pointer, so the count does not change; only the pointer
    // type is converted from U* to T*.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CComPtr(CComPtr<U>&& other) noexcept
        : p(other.Detach())
    {
    }
    ~CComPtr() { Release(); }

    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    // operator& is overloaded, hence std::addressof.
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            Attach(other.Detach());
        }
        return *this;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CComPtr& operator=(const CComPtr<U>& other) noexcept
    {
        return *this = static_cast<T*>(other.p);
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    CComPtr& operator=(CComPtr<U>&& other) noexcept
    {
        Attach(other.Detach());
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }
    CComPtr& operator=(T* lp) noexcept
    {
        // AddRef comes before Attach releases the old pointer. When lp is the object already held
        // with a count of 1, the count goes 1, 2, 1; releasing first would take it to 0 and
        // destroy the object before it was stored again.
        if (lp != nullptr) {
            lp->AddRef();
        }
        Attach(lp);
        return *this;
    }

    // The result is borrowed: no reference is added, so it is good only while something still
    // holds the object.
    operator T*() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    T* operator->() const noexcept { return p; }
    bool operator!() const noexcept { return p == nullptr; }
    // For out parameters; the pointer must be empty (a held pointer is released).
    T** operator&() noexcept
    {
        assert(p == nullptr);
        Release();
        // The callee writes a pointer that already carries a reference for the receiver, so none
        // is added here; the destructor's Release balances it.
        return &p;
    }

    // Takes ownership of `lp` without AddRef, releasing the current pointer.
    void Attach(T* lp) noexcept
    {
        // The new pointer is in place before the old object is released, because that Release may
        // run a destructor that reaches this same CComPtr again.
        T* old = std::exchange(p, lp);
        if (old != nullptr) {
            old->Release();
        }
    }
    // Gives up ownership without Release.
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    void Release() noexcept
    {
        // Cleared first, so a nested call during the object's destruction finds null and cannot
        // release twice.
        if (T* old = std::exchange(p, nullptr)) {
            old->Release();
        }
    }
    // Stores an AddRef'd copy in `*pp`.
    HRESULT CopyTo(T** pp) const noexcept
    {
        if (pp == nullptr) {
            return E_POINTER;
        }
        *pp = p;
        // This reference belongs to the caller. An empty pointer is copied as null and still gives
        // S_OK.
        addRef();
        return S_OK;
    }

    template <class Q> HRESULT QueryInterface(Q** pp) const noexcept
    {
        if (pp == nullptr) {
            return E_POINTER;
        }
        *pp = nullptr;
        // An empty pointer gives E_POINTER too, but only after the caller's output has been set to
        // null.
        if (p == nullptr) {
            return E_POINTER;
        }
        return p->QueryInterface(CInterfaceId<Q>::Get(), reinterpret_cast<void**>(pp));
    }
    void Swap(CComPtr& other) noexcept { std::swap(p, other.p); }

private:
    void addRef() const noexcept
    {
        if (p != nullptr) {
            p->AddRef();
        }
    }
};

// A CComPtr that takes its pointer through QueryInterface: from an object of another interface it
// holds T when that object has it, and nothing otherwise.
template <class T> class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept = default;
    // An exact match for nullptr, which would otherwise fit both the T* and the IUnknown*
    // constructor.
    CComQIPtr(std::nullptr_t) noexcept { }
    CComQIPtr(T* lp) noexcept
        : CComPtr<T>(lp)
    {
    }
    CComQIPtr(const CComQIPtr& other) noexcept
        : CComPtr<T>(other.p)
    {
    }
    CComQIPtr(CComQIPtr&& other) noexcept
        : CComPtr<T>(std::move(other))
    {
    }
    CComQIPtr(const CComPtr<T>& other) noexcept
        : CComPtr<T>(other)
    {
    }
    CComQIPtr(CComPtr<T>&& other) noexcept
        : CComPtr<T>(std::move(other))
    {
    }
    // Excluded when T is IUnknown, since it would then have the same signature as the T*
    // constructor.
    CComQIPtr(IUnknown* lp) noexcept
        requires(!std::is_same_v<T, IUnknown>)
    {
        query(lp);
    }
    template <class U>
        requires(!std::is_same_v<U, T>)
    CComQIPtr(const CComPtr<U>& other) noexcept
    {
        query(other.p);
    }

    CComQIPtr& operator=(const CComQIPtr& other) noexcept
    {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept
    {
        CComPtr<T>::operator=(std::move(other));
        return *this;
    }
    CComQIPtr& operator=(T* lp) noexcept
    {
        CComPtr<T>::operator=(lp);
        return *this;
    }
    CComQIPtr& operator=(std::nullptr_t) noexcept
    {
        this->Release();
        return *this;
    }
    CComQIPtr& operator=(IUnknown* lp) noexcept
        requires(!std::is_same_v<T, IUnknown>)
    {
        // The query runs in a temporary, and the swap hands that temporary the old pointer to
        // release on return. If the object lacks T, this pointer ends up empty rather than keeping
        // its former value.
        CComQIPtr other(lp);
        this->Swap(other);
        return *this;
    }
    template <class U>
        requires(!std::is_same_v<U, T>)
    CComQIPtr& operator=(const CComPtr<U>& other) noexcept
    {
        CComQIPtr copy(other);
        this->Swap(copy);
        return *this;
    }

private:
    template <class U> void query(U* lp) noexcept
    {
        // Called only from constructors, while p is still null, so no held reference is
        // overwritten. A successful QueryInterface has already added the reference this pointer
        // owns.
        if (lp != nullptr) {
            lp->QueryInterface(CInterfaceId<T>::Get(), reinterpret_cast<void**>(&this->p));
        }
    }
};
