#pragma once
// Serialization flags of remotable members and registered parameters, and the binding styles of
// registered interfaces. The numeric values are the ones the generated contracts carry as
// property indexes, so they combine with bitwise or (5 = optional and nillable).

namespace keldo::soap {

enum SerializationFlag : int
{
    IS_OPTN = 0x1, // optional: written only when stored
    IS_UNBD = 0x2, // unbounded: an array written as repeated elements, without a wrapper
    IS_NLBL = 0x4, // nillable: a missing value is written as an element with xsi:nil
    IS_UNQL = 0x8, // unqualified: the element carries no namespace
};

enum class InvokeStyle
{
    RemoteProcedure, // the runtime's default (rpc/encoded)
    Document,        // document/literal
};

} // namespace keldo::soap
