// Star Sweeper's wave banners: a glint of light runs across the letters.
// tavik_picture (the font's sheet), tavik_uv and tavik_tint (the banner's
// gradient) are the framework's names (docs/API.md, A game's own shaders).
uniform float glint;  // how far the glint has run: seconds of the banner

void main() {
  vec4 c = texture2D(tavik_picture, tavik_uv) * tavik_tint;
  // Diagonal bands across the font's sheet, so each letter catches the
  // light in its turn as they move.
  float band = sin((tavik_uv.x + tavik_uv.y) * 90.0 - glint * 5.0);
  float light = pow(max(band, 0.0), 6.0);
  gl_FragColor = vec4(mix(c.rgb, vec3(1.0), light * 0.85), c.a);
}
