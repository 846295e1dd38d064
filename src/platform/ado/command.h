// The ADO command: a text with unnamed "?" input parameters, run on an open connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ado/connection.h"

namespace arp::ado {

class Parameter : public Object {
  public:
    std::string_view TypeName() const override { return "Parameter"; }
    std::string Name;
    int32_t Type = adVarChar;
    int32_t Direction = adParamInput;
    int32_t Size = 0;
    Variant Value;
};
using ParameterPtr = std::shared_ptr<Parameter>;

class Command : public Object {
  public:
    std::string_view TypeName() const override { return "Command"; }

    ConnectionPtr ActiveConnection;
    std::string CommandText;
    int32_t CommandType = adCmdText;
    int32_t CommandTimeout = 30;  // seconds; 0 = no limit

    // Input parameters of a text type (adVarChar, adVarWChar, adChar, adWChar) or adInteger;
    // error 3001 for another type or direction.
    ParameterPtr CreateParameter(std::string name, int32_t type, int32_t direction, int32_t size,
                                 Variant value = Variant()) const;
    // Parameters.Append: the n-th appended parameter takes the n-th "?" of the text.
    void AppendParameter(ParameterPtr parameter);
    int32_t ParameterCount() const { return static_cast<int32_t>(parameters_.size()); }
    const ParameterPtr& Parameters(int32_t index) const;

    // Runs the text on the active connection: the recordset of its first result with columns,
    // or a closed recordset.
    RecordsetPtr Execute();

  private:
    std::vector<ParameterPtr> parameters_;
};
using CommandPtr = std::shared_ptr<Command>;

inline CommandPtr NewCommand() { return std::make_shared<Command>(); }

}  // namespace arp::ado
