#pragma once

namespace arcroll {

// A process-wide object of class T, made with T's default constructor the
// first time it is asked for and never released. Init() is a hook for the
// concrete class; the pattern itself never calls it.
//     class SkinTable : public Singleton<SkinTable> { ... };
//     SkinTable::Instance()->getData(id);
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    // The one instance (created on first use; thread-safe).
    static T* Instance() {
        static T* const created = (ms_instance = new T());
        return created;
    }

    // Does nothing; concrete classes may give it meaning and call it themselves.
    virtual void Init() {}

protected:
    Singleton() = default;
    static inline T* ms_instance = nullptr;
};

}  // namespace arcroll
