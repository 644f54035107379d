#pragma once

#include <Automation/Types.h>
#include <Automation/Unknown.h>

#include <cassert>
#include <cstddef>
#include <utility>

// Owning pointer to a COM interface: AddRef on taking a pointer, Release on dropping it.
template <class T> class CComPtr {
public:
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
    ~CComPtr() { Release(); }

    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != &other) {
            Attach(std::exchange(other.p, nullptr));
        }
        return *this;
    }
    CComPtr& operator=(T* lp) noexcept
    {
        if (lp != nullptr) {
            lp->AddRef();
        }
        Attach(lp);
        return *this;
    }

    operator T*() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    T* operator->() const noexcept { return p; }
    bool operator!() const noexcept { return p == nullptr; }
    // For out parameters; the pointer must be empty (a held pointer is released).
    T** operator&() noexcept
    {
        assert(p == nullptr);
        Release();
        return &p;
    }

    // Takes ownership of `lp` without AddRef, releasing the current pointer.
    void Attach(T* lp) noexcept
    {
        T* old = std::exchange(p, lp);
        if (old != nullptr) {
            old->Release();
        }
    }
    // Gives up ownership without Release.
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    void Release() noexcept
    {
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
        addRef();
        return S_OK;
    }

    template <class Q> HRESULT QueryInterface(Q** pp) const noexcept
    {
        if (pp == nullptr) {
            return E_POINTER;
        }
        *pp = nullptr;
        if (p == nullptr) {
            return E_POINTER;
        }
        return p->QueryInterface(CInterfaceId<Q>::Get(), reinterpret_cast<void**>(pp));
    }

private:
    void addRef() const noexcept
    {
        if (p != nullptr) {
            p->AddRef();
        }
    }
};
