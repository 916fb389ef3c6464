#include "store/storeerror.h"

namespace morvantic {

// Keeps the description twice: as the what() text and as a QString for display.
StoreError::StoreError(Kind kind, int code, const QString& description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_code(code),
      m_description(description)
{}

} // namespace morvantic
