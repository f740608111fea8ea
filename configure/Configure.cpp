// Holds the library's place in the runtime tree; nothing is exported yet.
