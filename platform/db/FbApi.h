#pragma once
// Private to platform/db: access to the Firebird client's master interface and
// the conversion of its exceptions into DbError.

#include "DbError.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>

#include <type_traits>

namespace db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// A status wrapper that throws Firebird::FbException on error; one per call site.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status();
    ~Status();
};

DbError toDbError(const Firebird::FbException &e);

// Runs `f` and turns any Firebird exception into DbError.
template<class F>
auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException &e) {
        throw toDbError(e);
    }
}

// Releases a reference-counted Firebird interface when it goes out of scope.
template<class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p) : m_p(p) {}
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref(Ref &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    Ref &operator=(Ref &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    ~Ref() { reset(); }
    void reset(T *p = nullptr)
    {
        if (m_p) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
                m_p->release();
            else
                m_p->dispose();
        }
        m_p = p;
    }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T *detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T *m_p = nullptr;
};

} // namespace db::fb
