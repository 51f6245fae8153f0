# Level content generators: textures, meshes (glTF binary) and the level's scene template.
