/* A module needs at least one source of its own; everything else comes from the static libraries. */
typedef int emberlich_module_anchor;
