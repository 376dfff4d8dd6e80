#pragma once

namespace brv {

// Base of the records and lists that copy themselves from another object of
// their own class with Assign. Each class says what it does with a source of
// another class.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual void Assign(const TPersistent& source) = 0;

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};

} // namespace brv
