// Upper-casing by the Unicode default (full) case mapping, for configuration names.
#pragma once
