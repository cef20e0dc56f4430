// The program's dialog templates and main menu, as the tables a host is made with.
#pragma once

#include "ui/templates.h"

namespace resources {

const ui::Tables& tables();

}  // namespace resources
